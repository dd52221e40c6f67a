// String ids of the 33 error texts in the language module: the dictionary
// loads position p from id kErrorTextFirstId + p.
#pragma once

constexpr unsigned kErrorTextFirstId = 4000;
constexpr int kErrorTextCount = 33;
