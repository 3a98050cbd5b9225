#include "viewmodels/BackgroundRunner.h"

#include <sys/resource.h>

#include <algorithm>

namespace {

// Each worker holds descriptors while it runs (its thread's wakeup, its tool's pipes, its work
// journal record), measured at about 7. A process that runs out of them cannot be sure to finish or
// report its runs, and GLib ends it when a new thread gets no wakeup: so the workers are only as many
// as the descriptor limit leaves room for, past what the process itself holds. Long tool runs must
// not keep a quick folder scan or size walk waiting for a free thread, so up to 16.
int workerCount() {
    constexpr rlim_t kProcessDescriptors = 32;
    constexpr rlim_t kPerWorker = 8;
    constexpr rlim_t kMostWorkers = 16;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return int(kMostWorkers);
    const rlim_t room = limit.rlim_cur > kProcessDescriptors ? limit.rlim_cur - kProcessDescriptors : 0;
    return int(std::clamp<rlim_t>(room / kPerWorker, 1, kMostWorkers));
}

}  // namespace

BackgroundRunner::BackgroundRunner(QObject* context, QThreadPool* pool)
    : m_context(context), m_pool(pool ? pool : &m_ownPool) {
    m_ownPool.setMaxThreadCount(workerCount());
    m_ownPool.setObjectName(QStringLiteral("velmoraWorkbench"));
}

BackgroundRunner::~BackgroundRunner() { m_pool->waitForDone(); }

void BackgroundRunner::post(std::function<void()> call) const {
    QMetaObject::invokeMethod(m_context, std::move(call), Qt::QueuedConnection);
}

void BackgroundRunner::waitForDone() { m_pool->waitForDone(); }
