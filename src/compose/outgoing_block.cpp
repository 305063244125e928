// The header block of the composition in progress.
#include "compose/compose.h"

OutgoingHeader gOutgoingHeader;

void ClearOutgoingHeader() {
  gOutgoingHeader = OutgoingHeader{};
}
