"""The Processing provider "htrs_egsa": the exact HTRS07 ⇄ ΕΓΣΑ-87 model in QGIS's toolbox, in scripts and in
qgis_process (htrs_egsa:convertlayer, htrs_egsa:convertpoints, htrs_egsa:gridcoverage)."""

import os

from qgis.core import QgsProcessingProvider
from qgis.PyQt.QtGui import QIcon

import htrs_egsa

from .algorithms import ConvertLayer, ConvertPoints, GridCoverage
from .labels import tr


class HtrsEgsaProvider(QgsProcessingProvider):
    def id(self):
        return "htrs_egsa"

    def name(self):
        return tr("HTRS07 ⇄ ΕΓΣΑ-87")

    def longName(self):
        return "{} {}".format(self.name(), htrs_egsa.__version__)

    def versionInfo(self):
        return htrs_egsa.__version__

    def icon(self):
        path = os.path.join(os.path.dirname(__file__), "icon.svg")
        return QIcon(path) if os.path.exists(path) else super().icon()

    def loadAlgorithms(self):
        for algorithm in (ConvertLayer(), ConvertPoints(), GridCoverage()):
            self.addAlgorithm(algorithm)
