import QtQuick
import ".."

PendingPage { title: "Insights" }
