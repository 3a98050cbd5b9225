#pragma once

#include "core/base/CancellationToken.h"

#include <QStringList>

// Which program writes a ZIP, by the work. 7-Zip spends far more per file than Info-ZIP's zip, which
// runs on one thread, while its threads deflate the bytes faster: a folder of small files is written
// in a fraction of 7-Zip's time by zip, and large files by 7-Zip. zip takes only work it ends within
// a moment, since its run reports no progress of its own, and only names that are ASCII: it stores
// others without the UTF-8 mark that 7-Zip sets.
namespace ZipCreationChoice {

// Whether zip writes a ZIP of the inputs, 7-Zip having threadCount threads. Walks them (hidden items
// inside folders left out when the tools leave them out) only until the choice is made.
bool byZip(const QStringList& inputs, bool excludeHidden, int threadCount, const CancellationToken& token);

}  // namespace ZipCreationChoice
