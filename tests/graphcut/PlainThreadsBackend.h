#pragma once
// Runs OpenCV's parallel_for_ on plain std::threads made and joined for each loop, so that the
// thread sanitizer sees every hand-over (it cannot see inside the system's TBB, the usual back end,
// and would report its hand-overs as races). Only the sanitizer builds of the tests install it; the
// program keeps OpenCV's own back end.

#include <opencv2/core/parallel/parallel_backend.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace plain_threads {

class Backend : public cv::parallel::ParallelForAPI
{
public:
    void parallel_for(int tasks, FN_parallel_for_body_cb_t body, void* data) override
    {
        std::atomic<int> nextTask{0};
        auto work = [&](int index) {
            t_index = index;
            for (int t = nextTask++; t < tasks; t = nextTask++)
                body(t, t + 1, data);
            t_index = 0;
        };
        std::vector<std::thread> threads;
        const int helpers = std::min(tasks, m_threads) - 1;
        for (int k = 0; k < helpers; ++k)
            threads.emplace_back(work, k + 1);
        work(0);
        for (std::thread& t : threads)
            t.join();
    }
    int getThreadNum() const override { return t_index; }
    int getNumThreads() const override { return m_threads; }
    int setNumThreads(int threads) override
    {
        const int old = m_threads;
        m_threads = std::max(1, threads);
        return old;
    }
    const char* getName() const override { return "plain threads"; }

private:
    static inline thread_local int t_index = 0;
    int m_threads = 4;
};

// Installs the back end in builds with the thread sanitizer; call before any OpenCV processing.
inline void installForSanitizer()
{
#if defined(__SANITIZE_THREAD__)
    cv::parallel::setParallelForBackend(std::make_shared<Backend>(), false);
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    cv::parallel::setParallelForBackend(std::make_shared<Backend>(), false);
#endif
#endif
}

} // namespace plain_threads
