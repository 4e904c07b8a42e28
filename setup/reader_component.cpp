#include "setup/reader_component.h"

#include <string>

#include "platform/class_registration.h"
#include "platform/com.h"
#include "platform/diagnostics.h"
#include "platform/text_conversion.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"

namespace {

// A null string, an empty one and one that converts to more than 511 bytes are no answer.
void TakeAnswer(const platform::OwnedBstr& answer, StringValueText* value) {
    value->Clear();
    if (platform::BstrLength(answer.get()) == 0) return;
    std::string text;
    if (platform::WideToAnsi(answer.get(), &text)) value->Assign(text.c_str());
}

bool RegisteredInThisView() {
    RegKey server;
    return registry_layout::OpenInProcessServerKeyToRead(server, kReaderComponentClassId) ==
           platform::kRegistrySuccess;
}

// Why both reader values stay empty. A component only the other bitness sees means the
// book ships the wrong program.
void ReportNoComponent(platform::HResult status) {
    const char* const left = ": ReaderSKU and ReaderPartner left empty";
    const int otherBitness = platform::OtherBitnessRegistration(kReaderComponentClassId);
    if (otherBitness == 32) {
        platform::ReportRefusal(
            std::string("reader component registered for 32-bit programs only") + left +
            "; ship the x86 program");
    } else if (otherBitness == 64) {
        platform::ReportRefusal(
            std::string("reader component registered for 64-bit programs only") + left +
            "; ship the x86-64 program");
    } else if (!RegisteredInThisView()) {
        platform::ReportSkipped(std::string("reader component not registered") + left);
    } else if (status == platform::kClassNotRegistered) {
        platform::ReportRefusal(std::string("reader component registered, but not loaded") + left +
                                "; is it built for the other bitness?");
    } else {
        platform::ReportRefusal("reader component not created (" +
                                platform::SystemErrorText(status) + ")" + left);
    }
}

}  // namespace

platform::ComPointer<IReaderInfo> AskReaderComponent(StringValueText* sku,
                                                     StringValueText* partnerId) {
    sku->Clear();
    partnerId->Clear();
    // The entry point has initialised COM already; this only nests.
    platform::InitializeCom();
    platform::ComPointer<IReaderInfo> component;
    const platform::HResult status = platform::CreateComObject(
        kReaderComponentClassId, platform::kAnyServer, kReaderInfoInterfaceId, component.Receive());
    if (component) {
        // Declared in this order so the partner answer is freed first, then the SKU.
        platform::OwnedBstr skuAnswer;
        component->GetSku(skuAnswer.Receive());
        TakeAnswer(skuAnswer, sku);
        platform::OwnedBstr partnerAnswer;
        component->GetPartnerId(partnerAnswer.Receive());
        TakeAnswer(partnerAnswer, partnerId);
        platform::ReportDone("reader component answered: ReaderSKU \"" + std::string(sku->c_str()) +
                             "\", ReaderPartner \"" + partnerId->c_str() + "\"");
    } else {
        ReportNoComponent(status);
    }
    platform::UninitializeCom();
    return component;
}
