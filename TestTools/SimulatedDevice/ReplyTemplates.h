// The device's reply templates: files with {{name}} placeholders, read once
// from the templates folder of the simulated device.
#pragma once

#include <map>
#include <string>

namespace simdevice {

// The template `file` with every {{key}} replaced by its value (values are
// put in as given: escape them first where they are text).
std::string Render(const std::string& file, const std::map<std::string, std::string>& values);

std::string Base64(const std::string& bytes);

}  // namespace simdevice
