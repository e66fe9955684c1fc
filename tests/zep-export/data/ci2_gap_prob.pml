# PyMOL script written by zep-export from the ZEP report ci2_gap.report
# (input ci2_gap.txt) and zep-prob's table ci2_gap.prob.tsv.
# Load the structure first, then run this script (@script.pml,
# or: pymol structure.pdb script.pml).
#
# Colours: zep-prob's state of each residue.
#   zep_helix   #d55e00  helix (H)
#   zep_strand  #0072b2  strand (B)
#   zep_coil    #9a9a9a  coil (C)
#   zep_nodata  #bbbbbb  no prediction (state -: no shift at the residue or its neighbours)
# Cartoon transparency: the certainty of the state shown (its probability):
#   0 from 0.8, 0.3 from 0.6 to 0.8, 0.6 below 0.6, no prediction 0.
# Residue numbers: structure = report + 19, chain A.
# Residues of the structure that the report does not list keep their colour.
set_color zep_helix, [0.835, 0.369, 0.000]
set_color zep_strand, [0.000, 0.447, 0.698]
set_color zep_coil, [0.604, 0.604, 0.604]
set_color zep_nodata, [0.733, 0.733, 0.733]
color zep_coil, polymer and chain A and resi 20-22
color zep_strand, polymer and chain A and resi 23-24
color zep_coil, polymer and chain A and resi 25-31
color zep_helix, polymer and chain A and resi 32-41
color zep_coil, polymer and chain A and resi 42-45
color zep_strand, polymer and chain A and resi 46-52
color zep_coil, polymer and chain A and resi 53-55
color zep_nodata, polymer and chain A and resi 56-58
color zep_coil, polymer and chain A and resi 59
color zep_strand, polymer and chain A and resi 60-62
color zep_coil, polymer and chain A and resi 63-64
color zep_strand, polymer and chain A and resi 65-70
color zep_coil, polymer and chain A and resi 71-75
color zep_strand, polymer and chain A and resi 76-82
color zep_coil, polymer and chain A and resi 83
set cartoon_transparency, 0.0, polymer and chain A and resi 20
set cartoon_transparency, 0.3, polymer and chain A and resi 21
set cartoon_transparency, 0.6, polymer and chain A and resi 22
set cartoon_transparency, 0.3, polymer and chain A and resi 23-24
set cartoon_transparency, 0.6, polymer and chain A and resi 25
set cartoon_transparency, 0.3, polymer and chain A and resi 26-28
set cartoon_transparency, 0.0, polymer and chain A and resi 29-30
set cartoon_transparency, 0.3, polymer and chain A and resi 31
set cartoon_transparency, 0.0, polymer and chain A and resi 32-41
set cartoon_transparency, 0.3, polymer and chain A and resi 42
set cartoon_transparency, 0.0, polymer and chain A and resi 43
set cartoon_transparency, 0.3, polymer and chain A and resi 44-45
set cartoon_transparency, 0.6, polymer and chain A and resi 46-47
set cartoon_transparency, 0.0, polymer and chain A and resi 48-51
set cartoon_transparency, 0.6, polymer and chain A and resi 52
set cartoon_transparency, 0.3, polymer and chain A and resi 53-55
set cartoon_transparency, 0.0, polymer and chain A and resi 56-58
set cartoon_transparency, 0.6, polymer and chain A and resi 59-60
set cartoon_transparency, 0.0, polymer and chain A and resi 61
set cartoon_transparency, 0.6, polymer and chain A and resi 62
set cartoon_transparency, 0.0, polymer and chain A and resi 63-64
set cartoon_transparency, 0.3, polymer and chain A and resi 65
set cartoon_transparency, 0.0, polymer and chain A and resi 66-70
set cartoon_transparency, 0.3, polymer and chain A and resi 71
set cartoon_transparency, 0.0, polymer and chain A and resi 72-74
set cartoon_transparency, 0.6, polymer and chain A and resi 75-76
set cartoon_transparency, 0.3, polymer and chain A and resi 77-78
set cartoon_transparency, 0.6, polymer and chain A and resi 79
set cartoon_transparency, 0.0, polymer and chain A and resi 80-81
set cartoon_transparency, 0.3, polymer and chain A and resi 82
set cartoon_transparency, 0.0, polymer and chain A and resi 83
