// lumvue-sync: runs one folder synchronisation job. The main program starts it with a verb and
// the job file's name ("jfmstx name.ini" at once, "jfmstp name.ini" from the job's timer), as two
// arguments; the job file is read from the job folder. It copies the job's source into its
// destination (one way, never deleting), logs a line per file when the job asks, and at the end,
// when asked, shows a desktop notification, or a message box where no notification service
// answers.
//
// Exit codes: 0 done, 1 done with errors, 2 the job could not be run (arguments, job file, or a
// destination inside the source), 3 another run of the job is running (nothing is done).
#include <gio/gio.h>
#if LUMVUE_SYNC_NOTICE_BOX
#include <gtk/gtk.h>
#endif
#include <stdio.h>

#include <cstring>
#include <string>
#include <string_view>

#include "Foundation/FilesAndFolders.h"
#include "Sync/FolderSync.h"
#include "Sync/SyncJobFile.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"

namespace fs = std::filesystem;
using namespace foldersync;

namespace {

constexpr int kDone = 0, kDoneWithErrors = 1, kBadJob = 2, kRunning = 3;

void Usage() { fprintf(stderr, "usage: lumvue-sync jfmstx|jfmstp <job>.ini\n"); }

// The job file's name as the program was given it: a plain name in the job folder.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::string Utf8(const std::wstring& text) { return win::WideToUtf8(text); }

// True when the desktop's notification service took the notice.
bool Notify(const std::string& title, const std::string& body) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        if (error) g_error_free(error);
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify", g_variant_new("(susssasa{sv}i)", "Lumvue Sync", 0u, "", title.c_str(), body.c_str(), nullptr, nullptr, -1),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (reply) g_variant_unref(reply);
    if (error) g_error_free(error);
    g_object_unref(bus);
    return reply != nullptr;
}

// The notice as a message box of its own, for a desktop without a notification service; nothing
// without a display (a timer's run in no session).
void ShowNotice(const std::string& title, const std::string& body, bool failed) {
#if LUMVUE_SYNC_NOTICE_BOX
    if (!gtk_init_check(nullptr, nullptr)) return;
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, failed ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO,
                                            GTK_BUTTONS_OK, "%s", body.c_str());
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
#else
    (void)title, (void)body, (void)failed;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "jfmstx") != 0 && std::strcmp(argv[1], "jfmstp") != 0) ||
        !IsPlainFileName(argv[2])) {
        Usage();
        return kBadJob;
    }
    const fs::path folder = SyncJobFolder();
    const fs::path file = folder.empty() ? fs::path() : folder / argv[2];
    // Held until the program ends: the timer's run and one by hand never copy side by side.
    const SyncJobRun run(file);
    if (run.Error() == ERROR_LOCK_VIOLATION) {
        fprintf(stderr, "lumvue-sync: the job %s is running\n", argv[2]);
        return kRunning;
    }
    const std::optional<SyncJobValues> job = run.Error() ? std::nullopt : ReadSyncJobValues(file);
    if (!job) {
        fprintf(stderr, "lumvue-sync: the job file %s cannot be read\n", (folder / argv[2]).c_str());
        return kBadJob;
    }
    if (job->conflictResult < 0 || job->conflictResult > 2) {
        fprintf(stderr, "lumvue-sync: the job file %s has no conflict rule %d\n", argv[2], job->conflictResult);
        return kBadJob;
    }

    FILE* log = nullptr;
    bool logFailed = false;
    if (job->logFileDetails) {
        const fs::path logPath = job->logFilePath.empty() ? DefaultSyncLogPath() : fs::path(job->logFilePath);
        log = ::fopen(logPath.c_str(), "ae");
        if (!log) {
            fprintf(stderr, "lumvue-sync: the log %s cannot be opened: %s\n", logPath.c_str(), std::strerror(errno));
            logFailed = true;
        }
    }
    if (log) fprintf(log, "started\t%s\n", Utf8(job->name).c_str());
    const FileEventSink sink = [&](const FileEvent& event) {
        if (event.action == FileAction::Failed)
            fprintf(stderr, "lumvue-sync: %s: %s\n", event.path.c_str(), Utf8(win::ErrorText(event.error)).c_str());
        if (!log) return;
        fprintf(log, "%s\t%s", FileActionName(event.action), event.path.c_str());
        if (event.action == FileAction::KeptBoth) fprintf(log, "\t%s", event.aside.c_str());
        if (event.action == FileAction::Failed) fprintf(log, "\t%s", Utf8(win::ErrorText(event.error)).c_str());
        fputc('\n', log);
    };

    SyncOptions options;
    options.rule = ConflictRule(job->conflictResult);
    options.autoReplaceOldFiles = job->autoReplaceOldFiles;
    options.stopOnErrors = job->stopOnErrors;
    options.freeName = [](const std::wstring& path, const std::function<bool(const std::wstring&)>& taken) {
        return MakeUniqueFileName(path, 0, taken);
    };
    const SyncResult result = SynchroniseFolders(job->sourcePath, job->destinationPath, options, sink);
    if (result.refused)
        fprintf(stderr, "lumvue-sync: the destination %s lies inside the source\n", Utf8(job->destinationPath).c_str());
    if (log) {
        fprintf(log, "finished\t%s\t%d errors\n", Utf8(job->name).c_str(), result.failures + (result.refused ? 1 : 0));
        if (::fclose(log) != 0) logFailed = true;
    }
    if (job->showCompletionDiag) {
        const std::string body = result.refused    ? "The destination lies inside the source."
                                 : result.failures ? std::to_string(result.failures) + " files could not be synchronised."
                                                   : "Synchronisation complete.";
        if (!Notify(Utf8(job->name), body)) ShowNotice(Utf8(job->name), body, result.refused || result.failures);
    }
    if (result.refused) return kBadJob;
    return result.failures || logFailed ? kDoneWithErrors : kDone;
}
