#pragma once

#include <QString>

#include <string>

// The characters an HTML named character reference stands for, looked up by
// its name without "&" and ";" (case-sensitive); empty for an unknown name.
std::u32string htmlNamedEntity(const QString &name);
