<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk">
<title>微论坛_墨岚社区</title>
</head>
<body>
<div id="main">
<div class="new_block">
  <div class="mb_block-type"><h3>
    新开微论
  </h3></div>
  <ul>
    <li><a href="/list-1105-1.shtml">阳台种菜</a></li>
    <li><a href="/list-1106-1.shtml"> 胶片相机 </a></li>
  </ul>
</div>
<div id="hot_block">
  <div class="mb_block-type"><h3>热门微论</h3></div>
  <ul>
    <li><div class="mb-item"><a href="/list-1001-1.shtml">跑步俱乐部</a></div></li>
    <li><div class="mb-item"><a href="/list-1002-1.shtml">猫奴联盟</a></div></li>
    <li><div class="mb-item"><a href="/list-1003-1.shtml">周末徒步</a></div></li>
  </ul>
</div>
<div class="new_block">
  <p>没有标题的区块不成组。</p>
  <ul><li><a href="/list-1200-1.shtml">无名</a></li></ul>
</div>
</div>
</body>
</html>
