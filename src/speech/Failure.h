#pragma once

#include <QString>

#include <optional>

namespace lb::speech {

// "No result": the reason goes to *error when the caller asked for it.
template <typename T> std::optional<T> failWith(QString* error, const QString& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return std::nullopt;
}

} // namespace lb::speech
