// The movement keys shared by the kit's lists and scrolled pages.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Moves `position` as a movement key asks: Up and Down by one, PgUp and
// PgDn by `page`, Home and Ctrl+PgUp to 0, End and Ctrl+PgDn to `last`, and
// Ctrl+Home and Ctrl+End likewise when `ctrlHomeEnd`. The caller clamps the
// result. False, with `position` unchanged, for any other key.
bool MoveByScrollKey(uint16_t key, int page, int last, bool ctrlHomeEnd, int& position);
// The entry after `from`, going round to `from` itself last, whose text
// (`textOf` of its index) begins with the upper-case `letter` in either
// case; `from` when none of the `count` entries does.
int NextByInitial(int from, int count, char letter,
                  const std::function<const std::string&(int)>& textOf);
