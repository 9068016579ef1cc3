// The preview module (qmr-preview.so): the print preview and the printer.

#include <type_traits>

#include "applicant/print_preview.h"
#include "window/window_modules.h"

extern "C" __attribute__((visibility("default"))) void ZULI_PREVIEW_ENTRY(
    const zuli::printing::PrintJob& job, QWidget* parent, zuli::printing::PdfPathChooser choosePdf,
    zuli::printing::PdfExported exported) {
    zuli::printing::previewJob(job, parent, std::move(choosePdf), std::move(exported));
}
// The loader casts the entry's address to this type, where the compiler cannot compare signatures.
// A parameter changed on one side only stops the build here.
static_assert(std::is_same_v<decltype(ZULI_PREVIEW_ENTRY), zuli::applicant::PreviewEntry>);
