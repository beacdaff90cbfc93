// The template and function letter of a GET.
#pragma once

#include <string>

#include "forms/get_entry.h"

namespace forms {

// Attaches a template and picture function to the last GET of the current level; see
// formatting.h for the characters. Nothing without a GET.
void Picture(const std::string& picture);
// Gives `g` the template and function of `picture` as Picture does; 217 when memory runs out.
void SetPicture(GetEntry& g, const std::string& picture);

}  // namespace forms
