#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tcepi::test {

// A folder on a file system of its own, a few kilobytes large: how a test meets a full disk. It
// needs the right to mount (root); where that is refused, isMounted() is false and reason() says
// why, for the test to skip with. Unmounted when the object goes.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    const QString& reason() const { return m_reason; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }
    // Fills the disk to its last byte with a file of that name.
    void fill(const QString& name) const;

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace tcepi::test
