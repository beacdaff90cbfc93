#include "app/questionnaire_rows.h"

bool IsLengthRow(int i) {
  return i >= 6 && i <= 10;
}
