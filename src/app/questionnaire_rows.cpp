/*
 * Tests the number alone, so anything outside 6 to 10 gives false.
 */
#include "app/questionnaire_rows.h"

namespace app {

bool IsLengthRow(int i) {
  return i >= 6 && i <= 10;
}

}  // namespace app
