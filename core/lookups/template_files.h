#pragma once
// The files of the office's templates, for every register that opens, uses or copies one: where a
// template of a file type lies (the office's template folder, a supplier's template in the
// external templates' folder) and that a template's name is a file name alone.

#include <string>
#include <string_view>

namespace rvdocuments {

// The folder setting of the firm record (GLOP:F) that holds the templates of a file type: the
// external templates' folder for a supplier's template (MAL:EKSTERN "1"), else the office's.
std::string officeTemplateFolder(bool supplier);

// A template's name is a file name alone; one that is empty or holds a folder or ".." is told and
// refused.
bool acceptedTemplateName(std::string_view name);

}  // namespace rvdocuments
