// Narrow text in the system ANSI code page <-> QString, the two forms a text takes between the window
// services and the widgets that show it.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace qtp {

QString fromAnsi(std::string_view text);
std::string toAnsi(const QString& text);
// The same into a buffer the caller keeps, so that reading many texts need not allocate.
void toAnsi(const QString& text, std::string& out);

} // namespace qtp
