#pragma once

#include <QtGlobal>

#include <sys/types.h>

// How far a tool's process group has come, for telling a silent tool that works from one that hangs:
// what its processes have read and written (rchar, wchar of /proc/<pid>/io) and the time each has run
// or waited to run (/proc/<pid>/schedstat). A tool that prints nothing while it reads or computes is
// working (GNU tar prints a large entry's line only once it has read past its data, through its
// decompressor), and so is one that writes a large file to a slow disk, or one a loaded machine keeps
// waiting for a CPU; a hung one sleeps, and none of these grows.
namespace ProcessGroupProgress {

// The sum over the group that `leader` leads, found from the leader down through each thread's list
// of children: a look costs what the tool's own processes cost, however many the machine runs. A
// process that left the group is passed over with its children. Where the kernel keeps no children
// lists, the leader alone counts.
qint64 of(pid_t leader);

}  // namespace ProcessGroupProgress
