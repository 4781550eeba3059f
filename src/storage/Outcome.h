#pragma once

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace lb {

// A failure told twice: `message` is what the learner reads in a message box (Chinese, says what happened
// and that nothing was lost), `detail` is what a maintainer needs (English, the library's own error text).
struct Problem {
    QString message;
    QString detail;

    // "message (detail)" for a log line or a command line.
    QString describe() const {
        return detail.isEmpty() ? message : message + QStringLiteral(" (") + detail + u')';
    }
};

// A value, or a Problem. For calls that return nothing use Outcome<> (the value is std::monostate).
template <typename T = std::monostate> class Outcome {
public:
    Outcome() requires std::is_same_v<T, std::monostate> : m_value(std::monostate{}) {}
    Outcome(T value) : m_value(std::move(value)) {}
    Outcome(Problem problem) : m_problem(std::move(problem)) {
        if (m_problem.message.isEmpty()) {
            m_problem.message = QStringLiteral("操作没有完成。");
        }
    }
    static Outcome failure(QString message, QString detail) {
        return Outcome(Problem{std::move(message), std::move(detail)});
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const Problem& problem() const { return m_problem; }

    // On a temporary the value is moved out, so "for (auto& x : *f())" never walks a destroyed value.
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    T& operator*() & { return *m_value; }
    T operator*() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }

private:
    std::optional<T> m_value;
    Problem m_problem;
};

} // namespace lb
