// The library's exported entry point; built only into the loadable plugin.
#include "host/dispatcher.h"
#include "host/export.h"

extern "C" VM_EXPORT FFMixed plugMain(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID) {
  return Dispatch(functionCode, inputValue, instanceID);
}
