// One avatar page in the helper: loaded only at its own address, drawn on
// a transparent background, with nothing that could reach beyond the page
// (no windows, dialogs, downloads, permissions or navigation elsewhere).
// It says once whether the page passed.
import QtQuick
import QtWebEngine

WebEngineView {
    id: view
    required property url page
    signal passed()
    signal failed()

    profile: pageProfile
    url: page
    backgroundColor: "transparent"
    settings.errorPageEnabled: false
    settings.autoLoadIconsForPage: false
    settings.touchIconsEnabled: false
    settings.javascriptCanOpenWindows: false
    settings.javascriptCanAccessClipboard: false
    settings.javascriptCanPaste: false
    settings.allowWindowActivationFromJavaScript: false
    settings.pluginsEnabled: false
    settings.pdfViewerEnabled: false
    settings.screenCaptureEnabled: false
    settings.hyperlinkAuditingEnabled: false
    settings.dnsPrefetchEnabled: false
    settings.webRTCPublicInterfacesOnly: true
    settings.focusOnNavigationEnabled: false
    settings.navigateOnDropEnabled: false
    settings.showScrollBars: false

    onNavigationRequested: function(request) {
        const redirect = request.navigationType === WebEngineNavigationRequest.RedirectNavigation
        if (rules.allowNavigation(view.page, request.url, request.isMainFrame, redirect))
            request.accept()
        else
            request.reject()
    }
    // Never opened: a request nobody takes up opens no window.
    onNewWindowRequested: function(request) {}
    onLoadingChanged: function(info) {
        if (info.status === WebEngineLoadingInfo.LoadStartedStatus)
            return
        const status = info.errorDomain === WebEngineLoadingInfo.HttpStatusCodeDomain ? info.errorCode : 0
        if (info.status === WebEngineLoadingInfo.LoadSucceededStatus && rules.pagePassed(status, info.url))
            view.passed()
        else
            view.failed()
    }
    onRenderProcessTerminated: view.failed()
    onFeaturePermissionRequested: function(origin, feature) { view.grantFeaturePermission(origin, feature, false) }
    onCertificateError: function(error) { error.rejectCertificate() }
    onJavaScriptDialogRequested: function(request) { request.accepted = true; request.dialogReject() }
    onAuthenticationDialogRequested: function(request) { request.accepted = true; request.dialogReject() }
    onFileDialogRequested: function(request) { request.accepted = true; request.dialogReject() }
    onColorDialogRequested: function(request) { request.accepted = true; request.dialogReject() }
    onContextMenuRequested: function(request) { request.accepted = true }
    onTooltipRequested: function(request) { request.accepted = true }
}
