#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// A call that must come back. A handler caught in a loop that never ends takes no message and
// reads no clock, so nothing in the test's own thread can stop it: should the guarded scope
// still run after `ms` of real time, the test program ends from a thread of this guard with a
// failure that names the test and the call, instead of hanging until the test runner's time-out
// ends it without a word.
class ReturnDeadline
{
public:
    ReturnDeadline(const char *call, int ms)
        : m_watch([this, what = testName() + ": " + call, ms] {
              std::unique_lock lock(m_mutex);
              if (m_returned.wait_for(lock, std::chrono::milliseconds(ms),
                                      [this] { return m_done; }))
                  return;
              std::fprintf(stderr, "\nFAILED %s did not return within %d ms\n", what.c_str(), ms);
              std::fflush(stderr);
              std::_Exit(1);
          })
    {
    }
    ~ReturnDeadline()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_returned.notify_one();
        m_watch.join();
    }
    ReturnDeadline(const ReturnDeadline &) = delete;
    ReturnDeadline &operator=(const ReturnDeadline &) = delete;

private:
    static std::string testName()
    {
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
    }

    std::mutex m_mutex;
    std::condition_variable m_returned;
    bool m_done = false;
    std::thread m_watch; // last, so that it starts once the rest is built
};
