// The posix stand-in's in-process servers: loaded for the component, unloaded when the
// apartment ends after its release.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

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

// A FIFO named as the library would keep the loader waiting for a writer: it is refused
// at once, as anything else that is not a regular file.
TEST(ReaderComponentPosix, OnlyARegularFileIsLoaded) {
    ProgramRegistry registry;
    const TemporaryFolder folder;
    const std::string fifo = folder.File("lecteur.so");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& library : {fifo, folder.path().string()}) {
        SCOPED_TRACE(library);
        const ReaderComponentRegistration registration(ReaderAnswers{}, library);
        testing::internal::CaptureStderr();
        // The apartment is the loading thread's own.
        auto creation = std::async(std::launch::async, [] {
            platform::InitializeCom();
            void* object = nullptr;
            const platform::HResult status = platform::CreateComObject(
                kReaderComponentClassId, platform::kAnyServer, kReaderInfoInterfaceId, &object);
            platform::UninitializeCom();
            return status;
        });
        const bool ended = creation.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!ended) {
            // A writer that comes and goes lets the stuck loader go on, so the test ends.
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
        }
        EXPECT_TRUE(ended) << "the loader waited on the FIFO";
        EXPECT_EQ(creation.get(), static_cast<platform::HResult>(0x8007007E));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(library + " cannot be loaded: not a regular file"), std::string::npos)
            << said;
    }
}

}  // namespace
