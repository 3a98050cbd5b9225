# Run by `cmake --install`: writes the desktop entry with Exec naming velmora by its installed path under
# the prefix of this install (a ~/.local/bin made by the install is on PATH only from the next login),
# then installs it, so that it is listed in install_manifest.txt.
set(program "${CMAKE_INSTALL_PREFIX}/${VELMORA_BINDIR}/velmora")
# The Exec rules: "%" is doubled; a path with any other character than these goes in double quotes,
# where '"', '`', '$' and '\' take a backslash, and the value's own escaping doubles every backslash.
string(REPLACE "%" "%%" exec "${program}")
if(exec MATCHES "[^-A-Za-z0-9/._+,=@:%]")
    string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\\\"" exec "${exec}")
    string(REPLACE "`" "\\\\`" exec "${exec}")
    string(REPLACE "$" "\\\\$" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
file(READ "${VELMORA_DESKTOP_TEMPLATE}" entry)
string(REPLACE "\nExec=velmora " "\nExec=${exec} " entry "${entry}")
get_filename_component(name "${VELMORA_DESKTOP_TEMPLATE}" NAME)
file(WRITE "${VELMORA_DESKTOP_WORK_DIR}/${name}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${VELMORA_APPLICATIONS_DIR}" TYPE FILE
     FILES "${VELMORA_DESKTOP_WORK_DIR}/${name}")
