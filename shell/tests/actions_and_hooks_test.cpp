/*
 * Checks the registered shell actions against a fixed list of names, and the app hooks before and
 * after real ones are installed. The list drives the first two action tests, while the action that
 * carries a value has a test of its own. The hooks tests each build their own TestApp, but the
 * confirmed-quit flag is read without an app and so is shared by the whole process.
 */
#include <gtest/gtest.h>

#include "platform/ui/test_app.hpp"
#include "shell/actions.hpp"
#include "shell/app_hooks.hpp"

namespace shell {
namespace {

using platform::ui::action_registry;

// The order is part of the expectation: the first test compares the whole vector, so a new shell
// action has to be entered at the place where it is registered.
const std::vector<std::string_view> kNames = {"shell::CheckForUpdates",
                                              "shell::SetAppearance",
                                              "shell::ContactSupport",
                                              "shell::CloseDocument",
                                              "shell::ToggleAiConnect",
                                              "shell::AiConnectSettings",
                                              "shell::Quit",
                                              "shell::ShowAll",
                                              "shell::Minimize",
                                              "shell::ZoomWindow",
                                              "shell::OpenSettings",
                                              "shell::About",
                                              "shell::Hide",
                                              "shell::HideOthers"};

TEST(ShellActions, AreRegisteredInTableOrder) {
    std::vector<std::string_view> registered;
    // Actions with other prefixes are left out, so those registered by linked libraries do not
    // disturb the comparison.
    for (const auto& descriptor : action_registry().descriptors())
        if (descriptor.name.starts_with("shell::")) registered.push_back(descriptor.name);
    EXPECT_EQ(registered, kNames);
    for (const auto name : kNames) {
        const auto* descriptor = action_registry().find(name);
        // An ASSERT and not an EXPECT, because the pointer is used right after it.
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->json_schema(), std::nullopt);
        EXPECT_TRUE(descriptor->deprecated_aliases.empty());
        EXPECT_FALSE(descriptor->deprecation_message);
        EXPECT_FALSE(descriptor->documentation);
    }
}

TEST(ShellActions, DataLessOnesBuildFromAnyJsonAndCompareEqual) {
    for (const auto name : kNames) {
        // This one carries a value and refuses JSON, so the build below would fail for it.
        if (name == "shell::SetAppearance") continue;
        const auto from_null = action_registry().build(name, "null");
        const auto from_object = action_registry().build(name, R"({"any": [1, 2]})");
        const auto from_array = action_registry().build(name, "[1]");
        // The three results are dereferenced below, so the test has to stop here if one of them is
        // an error.
        ASSERT_TRUE(from_null && from_object && from_array) << name;
        EXPECT_EQ((*from_null)->name(), name);
        // Separately built actions of one type are equal whatever JSON they came from; the next
        // check takes the same comparison through a clone.
        EXPECT_TRUE((*from_null)->equals(**from_object)) << name;
        EXPECT_TRUE((*from_array)->equals(*(*from_null)->boxed_clone())) << name;
    }
    // Equality depends on the type as well: two actions without data still differ when their types
    // do. Both directions are checked because equals is asked of the left one.
    EXPECT_FALSE(Hide().equals(HideOthers()));
    EXPECT_FALSE(HideOthers().equals(Hide()));
}

TEST(ShellActions, SetAppearanceCarriesItsValueAndNeverComesFromJson) {
    // Even an object that names the field is refused, with the same error text as null, an empty
    // object and a number.
    for (const char* json : {"null", "{}", "1", R"({"appearance": 1})"}) {
        const auto built = action_registry().build("shell::SetAppearance", json);
        ASSERT_FALSE(built);
        EXPECT_EQ(built.error(), "shell::SetAppearance cannot be built from JSON");
    }
    const SetAppearance light(ui::Appearance::Light);
    EXPECT_TRUE(light.equals(SetAppearance(ui::Appearance::Light)));
    EXPECT_FALSE(light.equals(SetAppearance(ui::Appearance::Dark)));
    const auto clone = light.boxed_clone();
    EXPECT_TRUE(clone->equals(light));
    // boxed_clone gives back the general action type, so a cast is needed to read the value and
    // see that it was copied.
    EXPECT_EQ(static_cast<const SetAppearance&>(*clone).appearance, ui::Appearance::Light);
}

class RecordingHooks final : public AppHooks {
  public:
    void quit(platform::ui::App&) override { ++quits; }
    void with_editor(platform::ui::Fn<void(platform::ui::App&)>, platform::ui::App&) override {}
    bool keeps_recent_projects() const override { return true; }
    bool has_recent_projects(platform::ui::App&) const override { return true; }
    void clear_recent_projects(platform::ui::App&) override {}
    std::vector<AppSettingsPage> settings_pages() const override {
        return {{"Editing", [] { return "Editing"; }, "icons/scissors.svg"}};
    }
    std::shared_ptr<DocumentApp> document_opener() const override { return nullptr; }
    std::vector<platform::ui::AnyElement> settings_page_view(const AppSettingsPageState&,
                                                             platform::ui::Window&,
                                                             platform::ui::App&) override {
        return {};
    }
    int quits = 0;
};

TEST(AppHooksGlobal, TheStandInUntilHooksAreInstalled) {
    platform::ui::TestApp test;
    platform::ui::App& app = test.app();
    const auto before = app_hooks(app);
    EXPECT_NE(dynamic_cast<NoAppHooks*>(before.get()), nullptr);
    EXPECT_FALSE(before->keeps_recent_projects());
    EXPECT_FALSE(before->has_recent_projects(app));
    EXPECT_TRUE(before->settings_pages().empty());
    EXPECT_EQ(before->document_opener(), nullptr);
    bool ran = false;
    // The callback runs before with_editor returns: ran is checked at once, without letting the
    // app process its queue.
    before->with_editor([&](platform::ui::App&) { ran = true; }, app);
    EXPECT_TRUE(ran);

    auto installed = std::make_shared<RecordingHooks>();
    install_app_hooks(app, installed);
    // Compares pointers, so it must be the very object that was installed and not a copy.
    EXPECT_EQ(app_hooks(app), installed);
    app_hooks(app)->quit(app);
    EXPECT_EQ(installed->quits, 1);
    // The quit ended in the installed hooks, which only count it, so the platform was not asked to
    // quit.
    EXPECT_EQ(test.platform().quit_calls(), 0);
}

TEST(AppHooksGlobal, TheStandInsQuitConfirmsAndQuitsOnce) {
    platform::ui::TestApp test;
    // The flag is not tied to a TestApp, so this test depends on no earlier one in the same
    // process having confirmed a quit.
    EXPECT_FALSE(quit_confirmed());
    app_hooks(test.app())->quit(test.app());
    // Lets queued work finish first, so a quit that is put off is counted as well, and a second
    // one would show.
    test.run_until_parked();
    EXPECT_TRUE(quit_confirmed());
    EXPECT_EQ(test.platform().quit_calls(), 1);
}

}  // namespace
}  // namespace shell
