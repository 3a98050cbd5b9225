/*
 * Picks each archive's password for a batch extraction. An archive is probed for encryption only
 * when every archive is to be probed or the book has candidates for it, and for an encrypted one
 * the typed password and the candidates are tried with the typed one first. The result holds two
 * lists parallel to the archives: whether each needed a password, and the password to use.
 */
#include "viewmodels/BatchPasswords.h"

#include "core/base/CancellationError.h"
#include "core/engine/PasswordProbing.h"

namespace BatchPasswords {

namespace {

bool needsPassword(PasswordProbing& probing, const QString& archive, const CancellationToken& token) {
    try {
        return probing.isEncrypted(archive, token);
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        return false;
    }
}

}  // namespace

Choice choose(PasswordProbing& probing, const Request& request, const CancellationToken& token,
              const std::function<void(const QString&)>& foundInBook) {
    Choice choice;
    for (qsizetype index = 0; index < request.archives.size(); ++index) {
        const QString& archive = request.archives[index];
        // value() gives an empty list when there are fewer candidate lists than archives.
        const QStringList candidates = request.candidates.value(index);
        const bool encrypted =
            (request.probeEvery || !candidates.isEmpty()) && needsPassword(probing, archive, token);
        choice.encrypted << encrypted;
        std::optional<QString> password = request.typed;
        if (encrypted && !candidates.isEmpty()) {
            // With candidates [a, b, t] and typed t, the tries become [t, a, b], so t is tested
            // once and first.
            QStringList tries = candidates;
            if (request.typed) {
                tries.removeAll(*request.typed);
                tries.prepend(*request.typed);
            }
            if (const std::optional<QString> found = probing.firstOpeningPassword(archive, tries, token)) {
                // Reported only when the book's password differs from the typed one; with no match
                // the typed password stays.
                if (found != request.typed && foundInBook) foundInBook(*found);
                password = found;
            }
        }
        choice.passwords << password;
    }
    return choice;
}

}  // namespace BatchPasswords
