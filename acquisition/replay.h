#pragma once
// What the replay of saved tests on the live chart shares with their preview
// and printing: the pen of the next file and the texts of their labels.
#include <string>

namespace acquisition {

// The pen for the next file: 0 becomes 1 first; then 9 becomes 2 and any
// other pen goes up by 1, so files take pens 2, 3, ... 9, 2, ...
int nextFilePen(int pen);

// A label with exactly one decimal, digit grouping and negative form as the
// regional settings say ("1,234.5").
std::string oneDecimalText(double value);
// A number shown to the user: the shortest text of a single-precision value
// with the regional decimal separator.
std::string regionalText(float value);

} // namespace acquisition
