// The platform tests: no layer above the platform runs, only its own state is reset.
#include "platform/help/help_context.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dbf_engine.h"
#include "test_support.h"

void StartLayersUnderTest() {
  platform::ForgetExitProcs();
  platform::ResetHelpState();
  platform::StartTables();
}
