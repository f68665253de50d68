// The FFGL dispatcher behind plugMain: decodes a function code and answers it. Never throws:
// running out of memory answers the failure value, or null for codes that answer a pointer.
#pragma once

#include "host/ffgl_records.h"

FFMixed Dispatch(FFUInt32 functionCode, FFMixed inputValue, FFInstanceID instanceID);
