#pragma once

#include <QtGlobal>

// Warnings Qt repeats for every window opening and every new script in a
// text: the offscreen platform at each raise() and size hint, the font
// database for each writing system no installed font shapes. After a few
// thousand of them QtTest stops printing anything, results included. Install
// after QTest::qExec has set up its own handler; other messages still go to
// it.
inline void quietRepeatedQtWarnings()
{
    static QtMessageHandler next = nullptr;
    next = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context,
                                     const QString &message) {
        if (type == QtWarningMsg
            && (message.contains(QLatin1String("does not support raise()"))
                || message.contains(QLatin1String("does not support propagateSizeHints()"))
                || message.contains(QLatin1String("OpenType support missing"))))
            return;
        next(type, context, message);
    });
}
