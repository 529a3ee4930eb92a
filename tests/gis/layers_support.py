"""What the layer converter's Python harnesses share: their command line, the TM07 spatial reference, and
small layers written with GDAL."""
import argparse

from osgeo import ogr, osr

TM07 = ('PROJCS["HTRS07 / TM07",GEOGCS["HTRS07",DATUM["Hellenic_Terrestrial_Reference_System_2007",'
        'SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],'
        'PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",24],'
        'PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],PARAMETER["false_northing",-2000000],'
        'UNIT["metre",1],AXIS["Easting",EAST],AXIS["Northing",NORTH]]')


def parse_options():
    """--layers BIN --convert BIN --grid FILE."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--layers", required=True)
    parser.add_argument("--convert", required=True)
    parser.add_argument("--grid", required=True)
    return parser.parse_args()


def tm07():
    srs = osr.SpatialReference()
    srs.ImportFromWkt(TM07)
    return srs


def write_layer(path, driver, name, srs, geometry_type, wkts, options=()):
    """A dataset of one layer whose features are the geometries of wkts, without attributes."""
    ds = ogr.GetDriverByName(driver).CreateDataSource(path)
    layer = ds.CreateLayer(name, srs, geometry_type, list(options))
    for wkt in wkts:
        feature = ogr.Feature(layer.GetLayerDefn())
        feature.SetGeometry(ogr.CreateGeometryFromWkt(wkt))
        layer.CreateFeature(feature)
    ds = None
