#include "setup/reader_component.h"

#include <string>

#include "platform/com.h"
#include "platform/text_conversion.h"

namespace {

// A null string, an empty one and one that converts to more than 511 bytes are no answer.
void TakeAnswer(const platform::OwnedBstr& answer, StringValueText* value) {
    value->Clear();
    if (platform::BstrLength(answer.get()) == 0) return;
    std::string text;
    if (platform::WideToAnsi(answer.get(), &text)) value->Assign(text.c_str());
}

}  // namespace

platform::ComPointer<IReaderInfo> AskReaderComponent(StringValueText* sku,
                                                     StringValueText* partnerId) {
    sku->Clear();
    partnerId->Clear();
    // The entry point has initialised COM already; this only nests.
    platform::InitializeCom();
    platform::ComPointer<IReaderInfo> component;
    platform::CreateComObject(kReaderComponentClassId, platform::kAnyServer, kReaderInfoInterfaceId,
                              component.Receive());
    if (component) {
        // Declared in this order so the partner answer is freed first, then the SKU.
        platform::OwnedBstr skuAnswer;
        component->GetSku(skuAnswer.Receive());
        TakeAnswer(skuAnswer, sku);
        platform::OwnedBstr partnerAnswer;
        component->GetPartnerId(partnerAnswer.Receive());
        TakeAnswer(partnerAnswer, partnerId);
    }
    platform::UninitializeCom();
    return component;
}
