#pragma once

#include <string>
#include <string_view>

namespace kaltor {

// `name` with `extension` (".PRG") appended when its last path part has no `.`.
std::string withDefaultExtension(std::string_view name, std::string_view extension);

// Appends `name` to `out`, and `extension` when its last path part has no `.`.
void appendWithDefaultExtension(std::string& out, std::string_view name,
                                std::string_view extension);

// Whether `name` is a path from the root (`/APP/X`, `\\APP\\X`) or names a drive (`C:X`).
bool isAbsolutePath(std::string_view name);

// Appends the path a statement's `name` names under a start's `prefix`: the prefix (unless the
// name is absolute), the name, and `extension` when its last part has no `.`.
void appendUnderPrefix(std::string& out, std::string_view prefix, std::string_view name,
                       std::string_view extension);

// Whether `name` names a method's unit (`TCustomer:Show`, see dialect/class_statement.h): a `:`
// after more than a drive letter, which no file name holds (`C:MENU` names a drive).
bool namesMethod(std::string_view name);

// Whether `name` holds a folder separator or an extension: such a name only names a file.
bool namesFileOnly(std::string_view name);

// The folder part of a path, separator kept (`app/` of `app/MAIN.PRG`); empty for none.
std::string_view folderPart(std::string_view path);

// `text` with the ASCII letters in upper case: how names are compared.
std::string foldedName(std::string_view text);

}  // namespace kaltor
