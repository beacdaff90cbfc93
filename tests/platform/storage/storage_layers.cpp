// The storage tests: the platform and the error reporter, which the engine's faults reach.
#include "errors/errors.h"
#include "platform/help/help_context.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dbf_engine.h"
#include "test_support.h"

void StartLayersUnderTest() {
  platform::ForgetExitProcs();
  platform::ResetHelpState();
  errors::StartErrors();
  platform::StartTables();
}
