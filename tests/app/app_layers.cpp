// The application tests: every layer, as the program starts them.
#include "app/services.h"
#include "test_support.h"

void StartLayersUnderTest() {
  app::StartServices();
}
