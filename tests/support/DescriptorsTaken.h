#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <vector>

// While it lives the process has no free descriptor, as a busy primary that ran out of them: its limit
// lowered a little above the lowest free one, and every free one below the limit taken. Both come back
// when it goes.
class DescriptorsTaken {
public:
    DescriptorsTaken() {
        ::getrlimit(RLIMIT_NOFILE, &m_limit);
        const int lowest = ::dup(0);
        ::close(lowest);
        const rlimit lowered{.rlim_cur = rlim_t(lowest + 8), .rlim_max = m_limit.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) m_taken.push_back(fd);
    }
    ~DescriptorsTaken() {
        for (int fd : m_taken) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_limit);
    }
    DescriptorsTaken(const DescriptorsTaken&) = delete;
    DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;

private:
    rlimit m_limit{};
    std::vector<int> m_taken;
};
