"""HTRS07 ⇄ ΕΓΣΑ-87: a QGIS Processing provider over the htrs_egsa module.

The module comes with the htrs-egsa package (Debian's python3 finds it); a plugin installed from the ZIP
that `make qgis-plugin` writes carries a copy of it in its own folder, which is used only when no
installed one is found.
"""

import os
import sys


def _import_module():
    try:
        import htrs_egsa  # noqa: F401
    except ImportError:
        sys.path.append(os.path.dirname(__file__))
        import htrs_egsa  # noqa: F401


_import_module()


class HtrsEgsaPlugin:
    """Adds the provider to QGIS's Processing registry, with or without QGIS's window."""

    def __init__(self, iface=None):
        self.iface = iface
        self.provider = None

    def initProcessing(self):
        from qgis.core import QgsApplication
        from .provider import HtrsEgsaProvider
        self.provider = HtrsEgsaProvider()
        QgsApplication.processingRegistry().addProvider(self.provider)

    def initGui(self):
        self.initProcessing()

    def unload(self):
        if self.provider is not None:
            from qgis.core import QgsApplication
            QgsApplication.processingRegistry().removeProvider(self.provider)
            self.provider = None


def classFactory(iface):
    return HtrsEgsaPlugin(iface)
