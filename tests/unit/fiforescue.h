#pragma once

// A FIFO makes a call that opens it wait for the other end, without end. So that such a fault
// fails a test instead of hanging it, this opens the FIFOs itself (for reading and writing,
// which never waits) every few seconds until the test is done with them, gives the waiting
// call a moment to get through, and closes them again. FIFOs are POSIX special files: elsewhere
// `make` fails and there is nothing to rescue.

#include <QFile>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class FifoRescue
{
public:
    explicit FifoRescue(const QStringList &fifos,
                        std::chrono::milliseconds after = std::chrono::seconds(5))
    {
#ifdef Q_OS_UNIX
        m_thread = std::thread([this, fifos, after] {
            std::unique_lock lock(m_mutex);
            while (!m_cv.wait_for(lock, after, [this] { return m_done; })) {
                m_rescued = true;
                std::vector<int> open;
                for (const QString &fifo : fifos)
                    open.push_back(
                        ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK));
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                std::signal(SIGPIPE, SIG_IGN); // a writer let through may find no reader left
                for (int fd : open) {
                    if (fd >= 0)
                        ::close(fd);
                }
            }
        });
#else
        Q_UNUSED(fifos);
        Q_UNUSED(after);
#endif
    }

    ~FifoRescue()
    {
        finish();
    }

    FifoRescue(const FifoRescue &) = delete;
    FifoRescue &operator=(const FifoRescue &) = delete;

    // The test is done with the FIFOs; true when it had to be freed, that is, it blocked.
    bool finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_rescued;
    }

    static bool make(const QString &path)
    {
#ifdef Q_OS_UNIX
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
#else
        Q_UNUSED(path);
        return false;
#endif
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_rescued = false;
    std::thread m_thread;
};
