/*
 * Gives a test a tiny tmpfs file system mounted over a fresh temporary folder, using the system
 * mount and umount tools. The local run helper turns each tool call into a message, empty on
 * success, which the constructor keeps as reason(). The destructor unmounts only when the mount
 * worked, before the QTemporaryDir member removes the folder.
 */
#include "SmallDisk.h"

#include <QFile>
#include <QProcess>

namespace tcepi::test {

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return program + QStringLiteral(" did not finish");
    // A crash or a nonzero exit returns the tool's trimmed error output as the message.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return {};
}

} // namespace

SmallDisk::SmallDisk(int kilobytes) {
    if (!m_folder.isValid()) {
        m_reason = QStringLiteral("no temporary folder");
        return;
    }
    m_reason = run(QStringLiteral("mount"),
                   {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                    QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), m_folder.path()});
    m_mounted = m_reason.isEmpty();
    if (!m_mounted)
        m_reason = QStringLiteral("cannot mount a small file system here: ") + m_reason;
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        run(QStringLiteral("umount"), {m_folder.path()});
}

void SmallDisk::fill(const QString& name) const {
    QFile file(filePath(name));
    // If the file cannot be created, the method returns without filling anything.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(1024, 'x');
    // Whole 1024-byte blocks go in until one is written short, then single bytes until none fits,
    // so even the last partial kilobyte is used. Opening unbuffered makes each write reach the
    // file system at once.
    while (file.write(block) == block.size()) {
    }
    while (file.write("x", 1) == 1) {
    }
}

} // namespace tcepi::test
