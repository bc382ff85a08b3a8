#pragma once
// Named pipes (FIFOs) where a file is expected. Opening one for reading waits
// for a writer; a test of code that must not wait runs that code through
// ReturnsWithoutAWriter, so that a fault fails the test instead of hanging it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include <gtest/gtest.h>

// Makes a named pipe at `path`; false when the file system has none.
inline bool MakeNamedPipe(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

// Runs `work` on another thread and returns its result. When it has not
// returned within the bound (a read waiting for a writer of the pipe at
// `pipePath`), the test fails, and a writer opens and closes the pipe so that
// the wait ends.
template <typename Work>
auto ReturnsWithoutAWriter(const std::string& pipePath, Work work,
                           std::chrono::seconds bound = std::chrono::seconds(20)) {
    auto result = std::async(std::launch::async, std::move(work));
    if (result.wait_for(bound) != std::future_status::ready) {
        ADD_FAILURE() << "waited for a writer of " << pipePath;
        while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            const int fd = ::open(pipePath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    }
    return result.get();
}
