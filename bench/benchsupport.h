#pragma once

// What the benchmarks and the soak run share: a headless engine when there
// is no display, and memory figures of processes.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <unistd.h>

// Before the application exists: without a display, draw off screen; the
// engine's sandbox refuses to start as root.
inline void PrepareHeadlessEngine()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-logging");
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// A "Vm..." figure of /proc/<pid>/status in bytes; 0 when there is none.
inline qint64 ProcessMemory(qint64 pid, const char *field)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Restarts this process's peak figure (VmHWM) from its present size.
inline void ResetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

inline double Megabytes(qint64 bytes) { return double(bytes) / (1 << 20); }

// One picture part of a generated archive with boundary "B": `bytes` in
// base64 lines of 76 columns under `location`.
inline void WritePicturePart(QFile &file, const QByteArray &location, const QByteArray &bytes)
{
    const QByteArray base64 = bytes.toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < base64.size(); at += 76)
        lines += base64.mid(at, 76) + "\r\n";
    file.write("--B\r\nContent-Location: " + location +
               "\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n\r\n" + lines);
}
