/*
 * Maps by position, so the cases must follow the order of kParityEntries; index 2 is covered by
 * the default.
 */
#include "portsetup/parity_table.h"

namespace tarsimo::portsetup {

port::TParity ParityFromIndex(int index) {
  switch (index) {
    case 0:
      return port::pEven;
    case 1:
      return port::pMark;
    case 3:
      return port::pOdd;
    case 4:
      return port::pSpace;
    default:
      return port::pNone;
  }
}

}  // namespace tarsimo::portsetup
