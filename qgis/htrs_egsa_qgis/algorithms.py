"""The provider's algorithms: a layer converted vertex by vertex, a table of points, and the grid's cover.

Every number comes from the htrs_egsa module: a layer's vertices through Grid.convert_coordinates, which
gives exactly the numbers of htrs-egsa-layers; a table's columns through Grid.convert, the texts of
htrs-egsa-convert.
"""

import os

import numpy
from qgis.core import (QgsAbstractGeometryTransformer, QgsCoordinateReferenceSystem, QgsFeature,
                       QgsFeatureSink, QgsField, QgsFields, QgsGeometry, QgsPointXY, QgsProcessing,
                       QgsProcessingAlgorithm, QgsProcessingException, QgsProcessingOutputNumber,
                       QgsProcessingParameterBoolean, QgsProcessingParameterEnum,
                       QgsProcessingParameterFeatureSink, QgsProcessingParameterFeatureSource,
                       QgsProcessingParameterField, QgsProcessingParameterFile, QgsProviderRegistry,
                       QgsWkbTypes)
from qgis.PyQt.QtCore import QVariant

import htrs_egsa

from .labels import CONVERT_LAYER_HELP, CONVERT_POINTS_HELP, GRID_COVERAGE_HELP, tr

LAYER_FORMS = ["tm07", "tm87", "geo07", "geo87"]
HEIGHTS = ["ellipsoidal", "keep"]
# Where the htrs-egsa package puts the synthetic demo grid, offered when it is there.
DEMO_GRID = "/usr/share/htrs-egsa/synthetic-demo-grid.dne"
# Features converted in one call of the module (its threads share each call's vertices).
BATCH = 20000


def output_crs(form):
    """The coordinate system of a form's layer, as htrs-egsa-layers writes it."""
    if form == "tm07":
        return QgsCoordinateReferenceSystem.fromWkt(htrs_egsa.TM07_WKT)
    return QgsCoordinateReferenceSystem({"tm87": "EPSG:2100", "geo07": "EPSG:4258", "geo87": "EPSG:4121"}[form])


def number_text(x):
    """A coordinate as a surveyor writes it (400000, not 4e+05)."""
    return numpy.format_float_positional(x, unique=True, trim="-")


def layer_name(layer, source):
    """The name of the input's layer in its dataset (points of in.gpkg|layername=points), as
    htrs-egsa-layers names it."""
    if layer is not None:
        parts = QgsProviderRegistry.instance().decodeUri(layer.providerType(), layer.source())
        if parts.get("layerName"):
            return parts["layerName"]
    return source.sourceName()


def load_grid(path):
    try:
        return htrs_egsa.Grid(path)
    except ValueError as refused:
        raise QgsProcessingException(tr("the grid cannot be used: {}", refused)) from refused


class _Vertices(QgsAbstractGeometryTransformer):
    """Walks a geometry's vertices in its own order: collects them, or puts converted ones in their place."""

    def __init__(self, values=None, start=0):
        super().__init__()
        self.points = []
        self.values = values
        self.next = start

    def transformPoint(self, x, y, z, m):
        if self.values is None:
            self.points.append((x, y, z))
            return True, x, y, z, m
        k = self.next
        self.next += 1
        return True, self.values[0][k], self.values[1][k], self.values[2][k], m


class _Algorithm(QgsProcessingAlgorithm):
    NAME = ""
    LABEL = ""
    HELP = ""

    def shortHelpString(self):
        return tr(self.HELP)

    def name(self):
        return self.NAME

    def displayName(self):
        return tr(self.LABEL)

    def group(self):
        return tr("Conversions")

    def groupId(self):
        return "conversions"

    def createInstance(self):
        return type(self)()

    def add_grid(self):
        self.addParameter(QgsProcessingParameterFile("GRID", tr("Correction grid"),
                                                     defaultValue=DEMO_GRID if os.path.exists(DEMO_GRID) else None))

    def add_enum(self, name, label, options, default):
        self.addParameter(QgsProcessingParameterEnum(name, tr(label), options=options, defaultValue=default,
                                                     usesStaticStrings=True))

    def enum(self, parameters, name, context):
        return self.parameterAsEnumString(parameters, name, context)

    def inputs(self, parameters, context):
        """The input's features, the grid, and the forms FROM and HEIGHT."""
        source = self.parameterAsSource(parameters, "INPUT", context)
        if source is None:
            raise QgsProcessingException(self.invalidSourceError(parameters, "INPUT"))
        grid = load_grid(self.parameterAsFile(parameters, "GRID", context))
        return source, grid, self.enum(parameters, "FROM", context), self.enum(parameters, "HEIGHT", context)


class ConvertLayer(_Algorithm):
    NAME = "convertlayer"
    LABEL = "Convert a layer"
    HELP = CONVERT_LAYER_HELP

    def initAlgorithm(self, config=None):
        self.addParameter(QgsProcessingParameterFeatureSource("INPUT", tr("Input layer"),
                                                              [QgsProcessing.TypeVectorAnyGeometry]))
        self.add_grid()
        self.add_enum("FROM", "Coordinates of the input", LAYER_FORMS, "tm87")
        self.add_enum("TO", "Coordinates of the output", LAYER_FORMS, "tm07")
        self.add_enum("HEIGHT", "Heights", HEIGHTS, "ellipsoidal")
        self.addParameter(QgsProcessingParameterFeatureSink("OUTPUT", tr("Converted")))
        self.addOutput(QgsProcessingOutputNumber("REFUSED", tr("Refused features")))

    def processAlgorithm(self, parameters, context, feedback):
        source, grid, form, height = self.inputs(parameters, context)
        to = self.enum(parameters, "TO", context)
        crs = source.sourceCrs()
        if crs.isValid() and crs.isGeographic() != form.startswith("geo"):
            raise QgsProcessingException(tr("the layer's coordinate system ({}) is not that of {}",
                                            crs.authid() or crs.description(), form))
        if grid.info["synthetic"]:
            feedback.pushWarning(tr("SYNTHETIC demo grid: not for survey work"))
        (sink, dest) = self.parameterAsSink(parameters, "OUTPUT", context, source.fields(), source.wkbType(),
                                            output_crs(to))
        if sink is None:
            raise QgsProcessingException(self.invalidSinkError(parameters, "OUTPUT"))
        layer = layer_name(self.parameterAsVectorLayer(parameters, "INPUT", context), source)
        total = source.featureCount() or 1
        counts = {"written": 0, "refused": 0}
        batch = []
        for feature in source.getFeatures():
            if feedback.isCanceled():
                break
            batch.append(feature)
            if len(batch) == BATCH:
                self._write(batch, grid, form, to, height, layer, sink, feedback, counts)
                batch = []
                feedback.setProgress(100.0 * (counts["written"] + counts["refused"]) / total)
        self._write(batch, grid, form, to, height, layer, sink, feedback, counts)
        feedback.pushInfo(tr("{} features written, {} refused", counts["written"], counts["refused"]))
        return {"OUTPUT": dest, "REFUSED": counts["refused"]}

    @staticmethod
    def _write(features, grid, form, to, height, layer, sink, feedback, counts):
        geographic_in = form.startswith("geo")
        geographic_out = to.startswith("geo")
        walks = []
        rows = []
        for feature in features:
            geometry = feature.geometry()
            walk = _Vertices()
            if not geometry.isNull():
                geometry.constGet().clone().transform(walk)
            walks.append((len(rows), walk.points))
            rows.extend(walk.points)
        if rows:
            xyz = numpy.array(rows, dtype=numpy.float64).reshape(-1, 3)
            # 2D geometries have no Z: H = 0, as htrs-egsa-layers takes them.
            xyz[:, 2] = numpy.where(numpy.isnan(xyz[:, 2]), 0.0, xyz[:, 2])
            # The converter takes latitude before longitude; a layer holds longitude as x.
            points = xyz[:, [1, 0, 2]] if geographic_in else xyz
            result = grid.convert_coordinates(form, to, points, height=height)
            names = [n for n in result if n not in ("status", "reason")]
            a, b, c = (result[n] for n in names)
            values = (b, a, c) if geographic_out else (a, b, c)
            ok = result["status"] == "ok"
        for feature, (start, points) in zip(features, walks):
            out = QgsFeature(feature)
            if points:
                failed = numpy.flatnonzero(~ok[start:start + len(points)])
                if failed.size:
                    k = int(failed[0])
                    x, y, _ = points[k]
                    feedback.reportError(tr("layer {}, feature {}, vertex {} ({}, {}): {}; not written", layer,
                                            feature.id(), k + 1, number_text(x), number_text(y),
                                            result["reason"][start + k]))
                    counts["refused"] += 1
                    continue
                geometry = feature.geometry().constGet().clone()
                geometry.transform(_Vertices(values, start))
                out.setGeometry(QgsGeometry(geometry))
            sink.addFeature(out, QgsFeatureSink.FastInsert)
            counts["written"] += 1


class ConvertPoints(_Algorithm):
    NAME = "convertpoints"
    LABEL = "Convert a table of points"
    HELP = CONVERT_POINTS_HELP

    def initAlgorithm(self, config=None):
        self.addParameter(QgsProcessingParameterFeatureSource("INPUT", tr("Input table"),
                                                              [QgsProcessing.TypeVector]))
        for name, label, optional in (("FIELD_A", "First coordinate field (X, E or latitude)", False),
                                      ("FIELD_B", "Second coordinate field (Y, N or longitude)", False),
                                      ("FIELD_C", "Height field (Z or H; none for 2D points)", True)):
            self.addParameter(QgsProcessingParameterField(name, tr(label), parentLayerParameterName="INPUT",
                                                          type=QgsProcessingParameterField.Numeric,
                                                          optional=optional))
        self.add_grid()
        self.add_enum("FROM", "Coordinates of the input", list(htrs_egsa.FORMS), "tm87")
        self.add_enum("HEIGHT", "Heights", HEIGHTS, "ellipsoidal")
        self.addParameter(QgsProcessingParameterBoolean("GEODETIC", tr("Add latitude and longitude columns"),
                                                        defaultValue=False))
        self.addParameter(QgsProcessingParameterFeatureSink("OUTPUT", tr("Converted points"),
                                                            QgsProcessing.TypeVector))
        self.addOutput(QgsProcessingOutputNumber("NOT_OK", tr("Points not ok")))

    def processAlgorithm(self, parameters, context, feedback):
        source, grid, form, height = self.inputs(parameters, context)
        geodetic = self.parameterAsBool(parameters, "GEODETIC", context)
        fields_in = [self.parameterAsString(parameters, name, context) for name in ("FIELD_A", "FIELD_B", "FIELD_C")]
        if form == "xyz07" and not fields_in[2]:
            raise QgsProcessingException(tr("xyz07 points need a height field"))
        # The columns of the converter's row for these options, with their types.
        sample = grid.convert("tm07", 476543.21, 2205432.1, 0.0, geodetic=geodetic)
        if form.startswith("geo"):
            sample.update({"lat_in": "", "lon_in": ""})
        columns = [n for n in sample if n != "reason"] + ["reason"]
        fields = QgsFields(source.fields())
        for name in columns:
            if fields.indexOf(name) >= 0:
                raise QgsProcessingException(tr("the field {} is in the table already", name))
            text = name in ("status", "reason") or name.endswith("_dms") or name.endswith("_in")
            kind = QVariant.String if text else (QVariant.Int if name in ("i", "j") else QVariant.Double)
            fields.append(QgsField(name, kind))
        (sink, dest) = self.parameterAsSink(parameters, "OUTPUT", context, fields, source.wkbType(),
                                            source.sourceCrs())
        if sink is None:
            raise QgsProcessingException(self.invalidSinkError(parameters, "OUTPUT"))
        total = source.featureCount() or 1
        count = ok = 0
        for feature in source.getFeatures():
            if feedback.isCanceled():
                break
            numbers = [feature[name] if name else None for name in fields_in]
            try:
                a, b = float(numbers[0]), float(numbers[1])
                c = float(numbers[2]) if fields_in[2] else None
            except (TypeError, ValueError):
                a = b = float("nan")
                c = None if not fields_in[2] else float("nan")
            row = grid.convert(form, a, b, c, height=height, geodetic=geodetic)
            out = QgsFeature(fields)
            out.setGeometry(feature.geometry())
            attributes = feature.attributes()
            for name in columns:
                text = row.get(name, "")
                if text == "" or fields.field(name).type() == QVariant.String:
                    attributes.append(text if text != "" else None)
                elif name in ("i", "j"):
                    attributes.append(int(text))
                else:
                    attributes.append(float(text))
            out.setAttributes(attributes)
            sink.addFeature(out, QgsFeatureSink.FastInsert)
            count += 1
            ok += row["status"] == "ok"
            feedback.setProgress(100.0 * count / total)
        feedback.pushInfo(tr("{} points: {} ok", count, ok))
        return {"OUTPUT": dest, "NOT_OK": count - ok}


class GridCoverage(_Algorithm):
    NAME = "gridcoverage"
    LABEL = "Grid coverage"
    HELP = GRID_COVERAGE_HELP

    def initAlgorithm(self, config=None):
        self.add_grid()
        self.addParameter(QgsProcessingParameterFeatureSink("COVER", tr("Grid cover"),
                                                            QgsProcessing.TypeVectorPolygon))
        self.addParameter(QgsProcessingParameterFeatureSink("NODES", tr("Grid nodes with Δe and Δn"),
                                                            QgsProcessing.TypeVectorPoint))

    def processAlgorithm(self, parameters, context, feedback):
        grid = load_grid(self.parameterAsFile(parameters, "GRID", context))
        info = grid.info
        crs = output_crs("tm07")
        cover_fields = QgsFields()
        for name, kind in (("rows", QVariant.Int), ("columns", QVariant.Int), ("spacing", QVariant.Double),
                           ("synthetic", QVariant.Bool), ("grid", QVariant.String)):
            cover_fields.append(QgsField(name, kind))
        (cover, cover_id) = self.parameterAsSink(parameters, "COVER", context, cover_fields, QgsWkbTypes.Polygon,
                                                 crs)
        e = info["extent"]
        ring = [QgsPointXY(e["east_min"], e["north_min"]), QgsPointXY(e["east_max"], e["north_min"]),
                QgsPointXY(e["east_max"], e["north_max"]), QgsPointXY(e["east_min"], e["north_max"]),
                QgsPointXY(e["east_min"], e["north_min"])]
        feature = QgsFeature(cover_fields)
        feature.setGeometry(QgsGeometry.fromPolygonXY([ring]))
        header = info["header"]
        feature.setAttributes([header["RowCount"], header["ColCount"], header["Spacing"], info["synthetic"],
                               os.path.basename(info["path"])])
        cover.addFeature(feature, QgsFeatureSink.FastInsert)

        node_fields = QgsFields()
        for name, kind in (("i", QVariant.Int), ("j", QVariant.Int), ("dE", QVariant.Double),
                           ("dN", QVariant.Double)):
            node_fields.append(QgsField(name, kind))
        (nodes_sink, nodes_id) = self.parameterAsSink(parameters, "NODES", context, node_fields,
                                                      QgsWkbTypes.Point, crs)
        nodes = grid.nodes()
        total = len(nodes["i"])
        for k in range(total):
            if feedback.isCanceled():
                break
            node = QgsFeature(node_fields)
            node.setGeometry(QgsGeometry.fromPointXY(QgsPointXY(nodes["E"][k], nodes["N"][k])))
            node.setAttributes([int(nodes["i"][k]), int(nodes["j"][k]), float(nodes["dE"][k]),
                                float(nodes["dN"][k])])
            nodes_sink.addFeature(node, QgsFeatureSink.FastInsert)
            if k % 10000 == 0:
                feedback.setProgress(100.0 * k / total)
        return {"COVER": cover_id, "NODES": nodes_id}
