// The posix stand-in's in-process servers: loaded for the component, unloaded when the
// apartment ends after its release.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/com.h"
#include "platform/com_objects.h"
#include "setup/reader_info.h"
#include "tests/support/program_registry.h"
#include "tests/support/reader_component_registration.h"

namespace {

bool FixtureLoaded() {
    void* library = dlopen(ReaderComponentFixturePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library != nullptr) dlclose(library);
    return library != nullptr;
}

TEST(ReaderComponentPosix, IsUnloadedWhenTheApartmentEndsAfterItsRelease) {
    ProgramRegistry registry;
    const ReaderComponentRegistration registration(ReaderAnswers{"SKU-L", "P-9"});
    ASSERT_FALSE(FixtureLoaded());

    platform::InitializeCom();
    {
        platform::ComPointer<IReaderInfo> component;
        ASSERT_EQ(platform::CreateComObject(kReaderComponentClassId, platform::kAnyServer,
                                            kReaderInfoInterfaceId, component.Receive()),
                  platform::kOk);
        platform::OwnedBstr sku;
        EXPECT_EQ(component->GetSku(sku.Receive()), platform::kOk);
        EXPECT_EQ(platform::BstrLength(sku.get()), 5u);
        // A nested apartment ending changes nothing.
        platform::InitializeCom();
        platform::UninitializeCom();
        EXPECT_TRUE(FixtureLoaded());
    }
    EXPECT_TRUE(FixtureLoaded());
    platform::UninitializeCom();
    EXPECT_FALSE(FixtureLoaded());
}

TEST(ReaderComponentPosix, StaysLoadedWhileAnObjectOutlivesTheApartment) {
    ProgramRegistry registry;
    const ReaderComponentRegistration registration(ReaderAnswers{});
    platform::InitializeCom();
    platform::ComPointer<IReaderInfo> component;
    ASSERT_EQ(platform::CreateComObject(kReaderComponentClassId, platform::kAnyServer,
                                        kReaderInfoInterfaceId, component.Receive()),
              platform::kOk);
    platform::UninitializeCom();
    EXPECT_TRUE(FixtureLoaded());
    component.Reset();  // its code is still there to run
}

TEST(ReaderComponentPosix, NeedsAnApartment) {
    ProgramRegistry registry;
    const ReaderComponentRegistration registration(ReaderAnswers{});
    void* object = &registry;
    EXPECT_EQ(platform::CreateComObject(kReaderComponentClassId, platform::kAnyServer,
                                        kReaderInfoInterfaceId, &object),
              static_cast<platform::HResult>(0x800401F0));
    EXPECT_EQ(object, nullptr);
}

}  // namespace
