/*
 * Turns each kind of failed tool run into its user-facing message, adding the launch reason.
 */
#include "core/engine/run/ProcessRunnerError.h"

QString ProcessRunnerError::message() const {
    switch (m_kind) {
        case Kind::timedOut:
            return QStringLiteral(u"外部工具长时间没有响应，已停止");
        case Kind::launchFailed:
            return QStringLiteral(u"无法启动外部工具：") + m_reason;
    }
    return {};
}
