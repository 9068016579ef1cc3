/*
 * Looks up the preview module's entry once and passes print jobs on to it, or reports why the
 * module could not be loaded.
 */
#include "applicant/print_preview.h"

#include "window/window_modules.h"

namespace zuli::applicant {

bool previewJob(const printing::PrintJob& job, QWidget* parent, printing::PdfPathChooser choosePdf,
                printing::PdfExported exported, QString* why) {
    static QString failed;
    // Set on the first call only, so a failed load is remembered with its reason and not tried
    // again.
    static PreviewEntry* const entry = reinterpret_cast<PreviewEntry*>(
        window::windowModuleEntry("qmr-preview.so", ZULI_ENTRY_NAME(ZULI_PREVIEW_ENTRY), &failed));
    if (!entry) {
        if (why) *why = failed;
        return false;
    }
    entry(job, parent, std::move(choosePdf), std::move(exported));
    return true;
}

}  // namespace zuli::applicant
