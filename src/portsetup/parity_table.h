#pragma once
// The parity selector lists its entries in alphabetical order; the port takes the
// parity from the selected entry's index.

#include "port/port_types.h"

namespace tarsimo::portsetup {

// "pEven", "pMark", "pNone", "pOdd", "pSpace": the entries of the parity selector.
inline constexpr const char* kParityEntries[] = {"pEven", "pMark", "pNone", "pOdd", "pSpace"};

// The parity for a selected entry index; any other index (-1, no entry selected,
// included) gives pNone.
port::TParity ParityFromIndex(int index);

}  // namespace tarsimo::portsetup
