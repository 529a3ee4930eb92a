# The PROJ pipeline steps of the transformation model for the comparison scripts (sourced): the
# seven-parameter shift from HTRS07 to EGSA-87 with the converter's own parameters, and the Transverse
# Mercator projection of TM87 (TM07 adds +y_0=-2000000).
shift7="+proj=helmert +x=203.437 +y=-73.461 +z=-243.594 +rx=-0.170 +ry=-0.060 +rz=-0.151 +s=-0.294 +convention=coordinate_frame"
tmerc="+proj=tmerc +approx +lon_0=24 +k=0.9996 +x_0=500000 +ellps=GRS80"
