// The web page's program: reads the packed document that the page carries and runs the
// viewer on the browser machine until the reader ends it.
#include <string>

#include "cli/html_page.h"
#include "cli/page_options.h"
#include "platform/browser/browser_machine.h"
#include "platform/browser/script_page.h"
#include "viewer/viewer.h"

using namespace selfdoc;

int main() {
    platform::browser::ScriptPage page;
    const auto document = cli::readPageDocument(page.documentText());
    if (!document) {
        page.showFailure("This page cannot be shown: " + document.error().message);
        return 0;
    }
    platform::browser::BrowserMachine machine(page);
    viewer::Viewer viewer(machine, *document, cli::pageViewerOptions());
    viewer::runViewer(viewer);
    return 0;
}
