#include "ScanWhileWriting.h"

#include "FileScan.h"

#include <QFileInfo>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

namespace tcepi::filecheck {

namespace {

// Bytes waiting for the checking thread. The check runs at the lowest priority, on what the
// processor has left while the export writes (the entries file keeps both cores of a small
// machine busy, the registries and commitments files one): it falls behind while the file is
// written and catches up after. The writer waits only when this much is waiting.
constexpr qsizetype WaitingBytes = 32 * 1024 * 1024;

} // namespace

class ScanWhileWriting::Worker {
public:
    Worker(FileKind kind, QString path)
        : m_kind(kind), m_path(std::move(path)), m_thread(QThread::create([this] { run(); })) {
        m_thread->start(QThread::IdlePriority);
    }

    ~Worker() {
        {
            const std::lock_guard lock(m_mutex);
            m_dropped = true;
        }
        m_changed.notify_all();
        m_thread->wait();
    }

    void feed(const char* data, qsizetype size) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waitingBytes < WaitingBytes || m_failure || m_dropped; });
        if (m_failure)
            return;
        m_pieces.emplace_back(data, size);
        m_waitingBytes += size;
        lock.unlock();
        m_changed.notify_all();
    }

    ScannedFile finish() {
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
        }
        m_changed.notify_all();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_result.has_value() || m_failure; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        return std::move(*m_result);
    }

private:
    void run() {
        try {
            FileFacts facts(m_kind, QFileInfo(m_path).fileName());
            FileScan scan(m_path, m_kind, facts);
            for (;;) {
                QByteArray piece;
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [this] { return !m_pieces.empty() || m_ended || m_dropped; });
                    if (m_dropped)
                        return;
                    if (m_pieces.empty())
                        break;
                    // Whatever waits goes to the parser at once: fewer, larger pieces cost it less.
                    piece = std::move(m_pieces.front());
                    m_pieces.pop_front();
                    while (!m_pieces.empty() && piece.size() < 4 * 1024 * 1024) {
                        piece.append(m_pieces.front());
                        m_pieces.pop_front();
                    }
                    m_waitingBytes -= piece.size();
                }
                m_changed.notify_all();
                scan.feed(piece.constData(), piece.size());
            }
            FileReport report = scan.finish();
            const std::lock_guard lock(m_mutex);
            m_result = ScannedFile{m_kind, std::move(report), std::move(facts)};
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
        }
        m_changed.notify_all();
    }

    const FileKind m_kind;
    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_pieces;
    qsizetype m_waitingBytes = 0;
    bool m_ended = false;
    bool m_dropped = false;
    std::optional<ScannedFile> m_result;
    std::exception_ptr m_failure;
    // Last: the thread starts once everything above exists.
    std::unique_ptr<QThread> m_thread;
};

ScanWhileWriting::ScanWhileWriting(FileKind kind, QString path)
    : m_worker(std::make_unique<Worker>(kind, std::move(path))) {}

ScanWhileWriting::~ScanWhileWriting() = default;

void ScanWhileWriting::feed(const char* data, qsizetype size) {
    m_worker->feed(data, size);
}

ScannedFile ScanWhileWriting::finish() {
    return m_worker->finish();
}

} // namespace tcepi::filecheck
