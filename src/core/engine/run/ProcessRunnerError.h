#pragma once

#include "platform/VelmoraError.h"

// A tool run that did not end on its own: it fell silent for the silence limit (ProcessRunner), or could
// not be started at all. The messages say what happened to the tool, never its program file's name.
class ProcessRunnerError : public VelmoraError {
public:
    enum class Kind { timedOut, launchFailed };

    static ProcessRunnerError timedOut() { return {Kind::timedOut, {}}; }
    static ProcessRunnerError launchFailed(const QString& reason) { return {Kind::launchFailed, reason}; }

    Kind kind() const { return m_kind; }
    QString message() const override;

private:
    ProcessRunnerError(Kind kind, QString reason) : m_kind(kind), m_reason(std::move(reason)) {}

    Kind m_kind;
    QString m_reason;
};
