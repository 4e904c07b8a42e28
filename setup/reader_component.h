#pragma once

#include "platform/com_objects.h"
#include "registry/string_value.h"
#include "setup/reader_info.h"

// Asks the reader component, when one is registered, for its SKU and partner identifier.
// Each value is empty when the component is missing, gives no answer, or answers more than
// fits. Returns the component itself, which the caller holds until it has used the values.
platform::ComPointer<IReaderInfo> AskReaderComponent(StringValueText* sku,
                                                     StringValueText* partnerId);
