#pragma once
// Text helpers shared by the control sources (not part of the layer's interface).
#include <QString>
#include <string>

namespace platform {

inline QString q(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string s(const QString& t) {
    return t.toStdString();
}

// The caption without its access-key marker, for accessible names ("&&" stands for one "&").
QString plainCaption(const std::string& caption);

} // namespace platform
