# Sourced by demo.sh and test-windows.sh: the demo's pictures, made the same way by both.
test_picture_size=960x540
circle_settings=(
  --set "Top.Crop=0.1" --set "Bot.Crop=0.9" --set "Left.Crop=0.2" --set "Right.Crop=0.8"
  --set "Shape=Circle" --set "Shape Fit=Keep Ratio" --set "Shape Feather=0.1" --set "Outside=Keep"
  --set "Blur Area=Outside Crop" --set "Blur Type=Lens Bokeh" --set "Blur Amount=0.5"
)
star_settings=(
  --set "Shape=Star 5" --set "Shape Fit=Keep Ratio" --set "Rotation=15"
  --set "Fill Opacity=1" --set "Fill Color=#203040"
)
